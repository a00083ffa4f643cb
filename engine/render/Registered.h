// Keeps every live instance of a render component in one list, in creation
// order, so the renderer walks only what it draws instead of every object.
// The list holds base pointers: the derived object does not exist yet when
// the base registers it, so the cast to T happens on access only.
#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

namespace engine {

template <typename T>
class Registered {
public:
    class View {
    public:
        struct Iterator {
            Registered* const* p;
            T* operator*() const { return static_cast<T*>(*p); }
            Iterator& operator++() {
                ++p;
                return *this;
            }
            bool operator!=(const Iterator& o) const { return p != o.p; }
        };
        explicit View(const std::vector<Registered*>& v) : v_(&v) {}
        Iterator begin() const { return {v_->data()}; }
        Iterator end() const { return {v_->data() + v_->size()}; }
        size_t size() const { return v_->size(); }
        T* operator[](size_t i) const { return static_cast<T*>((*v_)[i]); }

    private:
        const std::vector<Registered*>* v_;
    };

    /// Live instances in creation order. Do not create or destroy instances while iterating.
    static View All() { return View(List()); }

protected:
    Registered() { List().push_back(this); }
    ~Registered() {
        auto& l = List();
        l.erase(std::remove(l.begin(), l.end(), this), l.end());
    }
    Registered(const Registered&) = delete;
    Registered& operator=(const Registered&) = delete;

private:
    static std::vector<Registered*>& List() {
        static std::vector<Registered*> list;
        return list;
    }
};

}  // namespace engine
