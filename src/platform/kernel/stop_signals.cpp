// INT, TERM and HUP as requests to stop: noted by a handler that only stores the signal and
// writes a byte, so every wait of the program can see them, whenever they come.
#include "platform/kernel.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace plat {

namespace {

volatile std::sig_atomic_t received = 0;
volatile std::sig_atomic_t wakeWrite = -1;
int wakeRead = -1;

void NoteStop(int signal) {
    if (received != 0) {
        // The second one ends the process at once, as if it had never been caught.
        struct sigaction fallback {};
        fallback.sa_handler = SIG_DFL;
        sigemptyset(&fallback.sa_mask);
        sigaction(signal, &fallback, nullptr);
        raise(signal);
        return;
    }
    received = signal;
    const int savedErrno = errno;
    const char byte = 1;
    if (wakeWrite >= 0) {
        [[maybe_unused]] const ssize_t written = write(wakeWrite, &byte, 1);
    }
    errno = savedErrno;
}

}  // namespace

StopSignals::StopSignals(StopOnInterrupt interrupt) {
    int fds[2] = {-1, -1};
    if (pipe2(fds, O_CLOEXEC | O_NONBLOCK) == 0) {
        wakeRead = fds[0];
        wakeWrite = fds[1];
    }
    received = 0;
    struct sigaction action {};
    action.sa_handler = &NoteStop;
    // No SA_RESTART: a blocking call returns EINTR and its caller looks at the request.
    action.sa_flags = 0;
    sigemptyset(&action.sa_mask);
    sigaction(SIGTERM, &action, &savedTerm_);
    sigaction(SIGHUP, &action, &savedHangup_);
    catchesInterrupt_ = interrupt == StopOnInterrupt::Yes;
    if (catchesInterrupt_) {
        sigaction(SIGINT, &action, &savedInterrupt_);
    }
}

StopSignals::~StopSignals() {
    sigaction(SIGTERM, &savedTerm_, nullptr);
    sigaction(SIGHUP, &savedHangup_, nullptr);
    if (catchesInterrupt_) {
        sigaction(SIGINT, &savedInterrupt_, nullptr);
    }
    const int writeEnd = wakeWrite;
    wakeWrite = -1;
    if (writeEnd >= 0) {
        ::close(writeEnd);
    }
    if (wakeRead >= 0) {
        ::close(wakeRead);
        wakeRead = -1;
    }
}

int StopSignal() { return received; }

int StopSignalDescriptor() { return wakeRead; }

StopSignalsHeld::StopSignalsHeld() {
    sigset_t stops;
    sigemptyset(&stops);
    sigaddset(&stops, SIGINT);
    sigaddset(&stops, SIGTERM);
    sigaddset(&stops, SIGHUP);
    pthread_sigmask(SIG_BLOCK, &stops, &saved_);
}

StopSignalsHeld::~StopSignalsHeld() { pthread_sigmask(SIG_SETMASK, &saved_, nullptr); }

}  // namespace plat
