/*
 * Names job files after the running process and sweeps abandoned ones by the same prefix.
 */
#include "platform/printers/job_leftovers.h"

#include <unistd.h>

namespace plat::detail {

namespace {

constexpr LeftoverNames JobFiles{".orb-job-", ".locked.part", ".part"};

}  // namespace

// Repeats the second string of JobFiles; change both together.
const char* const JobFileSuffix = ".locked.part";

std::string JobFilePrefix() { return std::string(JobFiles.Prefix) + std::to_string(::getpid()) + "-"; }

int SweepJobLeftovers(const std::string& folder, std::chrono::seconds legacyAge) {
    return SweepLeftovers(folder, JobFiles, legacyAge);
}

}  // namespace plat::detail
