/*
 * Keeps one table of layer names, starting with Default as 0, which Register updates and
 * NameToLayer searches from the front.
 */
#include "engine/template/LayerNames.h"

#include <vector>

namespace engine {

namespace {
struct Entry {
    std::string name;
    int number;
};
std::vector<Entry>& Table() {
    static std::vector<Entry> table{{"Default", 0}};
    return table;
}
}  // namespace

void LayerNames::Register(std::string name, int number) {
    // Numbers out of range are dropped silently; the name stays unknown or keeps its old number.
    if (number < 0 || number > 31) return;
    for (Entry& e : Table())
        if (e.name == name) {
            e.number = number;
            return;
        }
    Table().push_back({std::move(name), number});
}

std::optional<int> LayerNames::NameToLayer(std::string_view name) {
    for (const Entry& e : Table())
        if (e.name == name) return e.number;
    return std::nullopt;
}

}  // namespace engine
