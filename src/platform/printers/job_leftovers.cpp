#include "platform/printers/job_leftovers.h"

#include <unistd.h>

namespace plat::detail {

namespace {

constexpr LeftoverNames kJobFiles{".orb-job-", ".locked.part", ".part"};

}  // namespace

const char* const JobFileSuffix = ".locked.part";

std::string JobFilePrefix() { return std::string(kJobFiles.Prefix) + std::to_string(::getpid()) + "-"; }

int SweepJobLeftovers(const std::string& folder, std::chrono::seconds legacyAge) {
    return SweepLeftovers(folder, kJobFiles, legacyAge);
}

}  // namespace plat::detail
