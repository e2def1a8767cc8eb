/*
 * Starts an Xvfb child process and learns through a pipe which display number it took. The
 * constructor forks, the child becomes the server, and the parent waits for the number; a failed
 * step leaves display_ empty and a reason in problem_. The destructor ends the child and reaps it.
 */
#include "support/private_x_server.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace orb_test {
namespace {

// Limits each wait for a byte, not the reading of the whole number.
constexpr int StartPatienceMs = 20000;

/// Reads what Xvfb writes to its -displayfd: the display number and a newline.
std::string ReadDisplayNumber(int fd) {
    std::string number;
    char c = 0;
    while (true) {
        pollfd wait{fd, POLLIN, 0};
        if (poll(&wait, 1, StartPatienceMs) <= 0) {
            return {};
        }
        const ssize_t got = read(fd, &c, 1);
        if (got <= 0 || c == '\n') {
            return number;
        }
        number += c;
    }
}

}  // namespace

PrivateXServer::PrivateXServer() {
    int pipeFds[2];
    if (pipe(pipeFds) != 0) {
        problem_ = std::string("pipe: ") + std::strerror(errno);
        return;
    }
    const std::string fdText = std::to_string(pipeFds[1]);
    pid_ = fork();
    if (pid_ == 0) {
        // The server goes with the test program, however that ends (an abort included).
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        close(pipeFds[0]);
        const int null = open("/dev/null", O_WRONLY);
        if (null >= 0) {
            dup2(null, STDOUT_FILENO);
            dup2(null, STDERR_FILENO);
        }
        execlp("Xvfb", "Xvfb", "-displayfd", fdText.c_str(), "-nolisten", "tcp", "-screen", "0", "1280x1024x24",
               static_cast<char*>(nullptr));
        _exit(127);
    }
    // With the parent's copy closed, a child that exits early closes the last write end, so the
    // read meets end of file at once instead of waiting out the timeout.
    close(pipeFds[1]);
    if (pid_ < 0) {
        problem_ = std::string("fork: ") + std::strerror(errno);
        close(pipeFds[0]);
        return;
    }
    const std::string number = ReadDisplayNumber(pipeFds[0]);
    close(pipeFds[0]);
    if (number.empty()) {
        problem_ = "Xvfb did not report a display (is the xvfb package installed?)";
        return;
    }
    display_ = ":" + number;
}

PrivateXServer::~PrivateXServer() {
    // pid_ is still -1 when pipe or fork failed, and kill with -1 would signal every process this
    // user may signal.
    if (pid_ > 0) {
        kill(pid_, SIGTERM);
        int status = 0;
        waitpid(pid_, &status, 0);
    }
}

}  // namespace orb_test
