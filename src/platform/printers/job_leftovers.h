#pragma once
// A job killed mid-way leaves its hidden .orb-job-*.part file behind; the next job in that
// folder sweeps such leftovers. A live job's file holds its lock (kernel/leftovers.h).

#include "platform/kernel/leftovers.h"

#include <chrono>
#include <string>

namespace plat::detail {

/// The start of a job file's name in its folder: the process id first, so a leftover tells
/// whose it was. HeldTemporaryFile adds the random part and JobFileSuffix.
std::string JobFilePrefix();
extern const char* const JobFileSuffix;

/// Removes the user's job files in folder that no live job holds; files of older versions,
/// which hold no lock, when they are older than legacyAge and no live process of the user has
/// them open. Returns how many went.
int SweepJobLeftovers(const std::string& folder, std::chrono::seconds legacyAge = std::chrono::minutes(1));

}  // namespace plat::detail
