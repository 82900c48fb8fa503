// ItemKind: the six kinds of counted item, in the fixed order that every per-kind array uses.
// Scoped, because the unscoped name FILE would clash with the C library's FILE type.
#pragma once

#include <cstdint>

enum class ItemKind : uint8_t { VHOST = 0, FILE = 1, USER = 2, REF = 3, BROW = 4, HOST = 5 };

constexpr unsigned ITEM_KINDS = 6;
