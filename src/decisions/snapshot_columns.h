#pragma once
// The columns a snapshot copies from the live tables, column for column.
#include <span>
#include <string_view>

namespace qor::decisions {

std::span<const std::string_view> cereriSnapshotColumns();
std::span<const std::string_view> copiiSnapshotColumns();
std::span<const std::string_view> adultiSnapshotColumns();

}  // namespace qor::decisions
