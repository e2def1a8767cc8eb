#pragma once
// A job killed mid-way leaves its hidden .orb-job-*.part file behind; the next job in that
// folder sweeps such leftovers.

#include <chrono>
#include <string>

namespace plat::detail {

/// The name a job's temporary file takes in its folder, for QTemporaryFile: the process id
/// first, so a leftover tells whose it was.
std::string JobFilePattern();

/// Removes the user's .orb-job-*.part files in folder whose process is gone, and those older
/// than minimumAge that no live process of the user has open. Returns how many went.
int SweepJobLeftovers(const std::string& folder, std::chrono::seconds minimumAge = std::chrono::minutes(1));

}  // namespace plat::detail
