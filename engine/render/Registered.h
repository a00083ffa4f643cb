// Keeps every live instance of a render component in one list, in creation
// order, so the renderer walks only what it draws instead of every object.
#pragma once

#include <algorithm>
#include <vector>

namespace engine {

template <typename T>
class Registered {
public:
    static const std::vector<T*>& All() { return List(); }

protected:
    Registered() { List().push_back(static_cast<T*>(this)); }
    ~Registered() {
        auto& l = List();
        l.erase(std::remove(l.begin(), l.end(), static_cast<T*>(this)), l.end());
    }
    Registered(const Registered&) = delete;
    Registered& operator=(const Registered&) = delete;

private:
    static std::vector<T*>& List() {
        static std::vector<T*> list;
        return list;
    }
};

}  // namespace engine
