// A named object's name, shared by the processes of one user: a file in a directory only that
// user can enter, locked by every process that holds the name. The kernel drops a dying
// process's locks, so a crash leaves no holder behind.
#pragma once

#include <memory>
#include <string>

namespace kernel {

class NameClaim {
public:
    // Holds `name` for this process; `existed` tells whether another process held it already.
    // Null when there is no private directory for the user's names.
    static std::shared_ptr<NameClaim> Make(const std::u16string& name, bool& existed);

    NameClaim(int dirFd, int fd, std::string file) : dirFd_(dirFd), fd_(fd), file_(std::move(file)) {}
    // Gives the name up; the last holder takes the file away.
    ~NameClaim();
    NameClaim(const NameClaim&) = delete;
    NameClaim& operator=(const NameClaim&) = delete;

private:
    int dirFd_;
    int fd_;
    std::string file_;
};

}  // namespace kernel
