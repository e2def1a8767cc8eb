#pragma once
// An X server of the test program's own (Xvfb), so the tests meet a real display's focus,
// activation and painting without sharing a server with any other test or engineer.

#include <string>
#include <sys/types.h>

namespace orb_test {

class PrivateXServer {
public:
    /// Starts Xvfb on the first free display; Running() tells whether it came up.
    PrivateXServer();
    ~PrivateXServer();
    PrivateXServer(const PrivateXServer&) = delete;
    PrivateXServer& operator=(const PrivateXServer&) = delete;

    bool Running() const { return !display_.empty(); }
    /// ":<n>", for DISPLAY.
    const std::string& Display() const { return display_; }
    /// Why the server did not come up.
    const std::string& Problem() const { return problem_; }

private:
    pid_t pid_ = -1;
    std::string display_;
    std::string problem_;
};

}  // namespace orb_test
