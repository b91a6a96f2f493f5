// A FIFO put in the place of a listed file. A thread offers the bytes of a whole file through
// it, so a reader that takes it for a file reads them (and its test fails) instead of waiting
// forever for a writer.
#pragma once

#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <string>
#include <thread>

namespace kaldex::testing {

class FifoInPlace {
  public:
    FifoInPlace(std::string path, std::string bytes) : path_(std::move(path)) {
        ::unlink(path_.c_str());
        made_ = ::mkfifo(path_.c_str(), 0600) == 0;
        if (!made_) return;
        writer_ = std::thread([this, bytes = std::move(bytes)] {
            // A reader that looked and left makes the write fail, not end the tests.
            sigset_t pipe;
            sigemptyset(&pipe);
            sigaddset(&pipe, SIGPIPE);
            ::pthread_sigmask(SIG_BLOCK, &pipe, nullptr);
            const int fd = ::open(path_.c_str(), O_WRONLY | O_CLOEXEC);  // waits for a reader
            if (fd < 0) return;
            [[maybe_unused]] const ssize_t n = ::write(fd, bytes.data(), bytes.size());
            ::close(fd);
        });
    }
    FifoInPlace(const FifoInPlace&) = delete;
    FifoInPlace& operator=(const FifoInPlace&) = delete;
    ~FifoInPlace() {
        if (!made_) return;
        // A reader of our own lets a writer still waiting for one finish.
        const int fd = ::open(path_.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        writer_.join();
        if (fd >= 0) ::close(fd);
        ::unlink(path_.c_str());
    }
    bool Made() const { return made_; }

  private:
    std::string path_;
    bool made_ = false;
    std::thread writer_;
};

}  // namespace kaldex::testing
