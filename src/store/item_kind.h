// The six kinds of counted item; the value is also the index of every per-kind array.
#pragma once

#include <cstdint>

enum class ItemKind : uint8_t { VHOST = 0, FILE = 1, USER = 2, REF = 3, BROW = 4, HOST = 5 };
