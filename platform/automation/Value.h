#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace automation {

// One argument or result of a call or event: a 32-bit integer, a Boolean or a UTF-8 string.
using Value = std::variant<std::int32_t, bool, std::string>;
using Values = std::vector<Value>;

// Typed access by position; nullopt when the position is missing or holds another type.
std::optional<std::int32_t> GetInt(const Values& values, std::size_t index);
std::optional<bool> GetBool(const Values& values, std::size_t index);
std::optional<std::string> GetString(const Values& values, std::size_t index);

}  // namespace automation
