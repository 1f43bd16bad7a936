#pragma once
// SHA-512 of a byte string: the stroke generator seeds itself from it, as the level tools'
// generator does, so that both draw the same strokes.
#include <array>
#include <cstdint>
#include <string_view>

namespace pourly {

std::array<uint8_t, 64> Sha512(std::string_view bytes);

}  // namespace pourly
