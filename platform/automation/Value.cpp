/*
 * Reads one element of a Values list as a requested type. The shared template checks the index and
 * the alternative the element holds, then returns a copy or nullopt. GetInt, GetBool and GetString
 * are its three instances.
 */
#include "platform/automation/Value.h"

namespace automation {

namespace {
template <typename T>
std::optional<T> GetAs(const Values& values, std::size_t index) {
    if (index >= values.size()) return std::nullopt;
    if (const T* v = std::get_if<T>(&values[index])) return *v;
    return std::nullopt;
}
}  // namespace

std::optional<std::int32_t> GetInt(const Values& values, std::size_t index) {
    return GetAs<std::int32_t>(values, index);
}

std::optional<bool> GetBool(const Values& values, std::size_t index) {
    return GetAs<bool>(values, index);
}

std::optional<std::string> GetString(const Values& values, std::size_t index) {
    return GetAs<std::string>(values, index);
}

}  // namespace automation
