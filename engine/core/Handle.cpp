#include "engine/core/Handle.h"

#include <cstring>
#include <limits>

namespace engine {

namespace {

// Plain arrays that are never freed: owners made or freed during static
// construction or destruction still find the table whole.
struct Table {
    uint32_t* generations = nullptr;  ///< the live generation of each slot
    uint32_t* freeIndices = nullptr;  ///< a stack of released slots
    uint32_t size = 0;
    uint32_t capacity = 0;
    uint32_t freeCount = 0;
};
constinit Table table;

void Grow() {
    uint32_t capacity = table.capacity ? table.capacity * 2 : 256;
    auto* generations = new uint32_t[capacity];
    auto* freeIndices = new uint32_t[capacity];
    if (table.size) {
        std::memcpy(generations, table.generations, table.size * sizeof(uint32_t));
        std::memcpy(freeIndices, table.freeIndices, table.freeCount * sizeof(uint32_t));
    }
    delete[] table.generations;
    delete[] table.freeIndices;
    table.generations = generations;
    table.freeIndices = freeIndices;
    table.capacity = capacity;
}

}  // namespace

HandleId HandleSlots::Acquire() {
    if (table.freeCount > 0) {
        uint32_t index = table.freeIndices[--table.freeCount];
        return {index, table.generations[index]};
    }
    if (table.size == table.capacity) Grow();
    uint32_t index = table.size++;
    table.generations[index] = 1;
    return {index, 1};
}

void HandleSlots::Release(HandleId id) {
    if (!Alive(id)) return;
    uint32_t& generation = table.generations[id.index];
    // A slot whose generations are used up is retired rather than wrapped
    // back to one an old handle may still hold.
    if (generation == std::numeric_limits<uint32_t>::max()) {
        generation = 0;
        return;
    }
    ++generation;
    table.freeIndices[table.freeCount++] = id.index;
}

HandleId HandleSlots::Renew(HandleId id) {
    if (!Alive(id)) return Acquire();
    uint32_t& generation = table.generations[id.index];
    if (generation == std::numeric_limits<uint32_t>::max()) {
        Release(id);  // retires the index
        return Acquire();
    }
    return {id.index, ++generation};
}

bool HandleSlots::Alive(HandleId id) {
    return id.generation != 0 && id.index < table.size && table.generations[id.index] == id.generation;
}

size_t HandleSlots::Capacity() {
    return table.size;
}

}  // namespace engine
