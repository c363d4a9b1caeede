#include "platform/platform.h"

namespace kelmo {

// Members are built in their declared order; the clock comes first because the others may
// spend time on it.
Platform::Platform(Backend& b, std::filesystem::path dataDir)
    : backend(b), clock(*this), keyboard(*this), sound(*this), files(std::move(dataDir)) {}

}  // namespace kelmo
