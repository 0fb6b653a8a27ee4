#include "platform/PreferenceStore.h"

namespace kd {

// Filled in with SQLite next.
struct PreferenceStore::Database {};

PreferenceStore::PreferenceStore(std::string path) : path_(std::move(path)) {}
PreferenceStore::~PreferenceStore() = default;
std::int32_t PreferenceStore::GetInt(std::string_view) const {
    return 0;
}
void PreferenceStore::SetInt(std::string_view, std::int32_t) {}
bool PreferenceStore::HasKey(std::string_view) const {
    return false;
}
void PreferenceStore::BeginGroup() {
    ++groupDepth_;
}
void PreferenceStore::EndGroup() {
    --groupDepth_;
}
std::string PreferenceStore::DefaultPath() {
    return {};
}

}  // namespace kd
