// While one lives, the calling thread is held to the files' modes as an ordinary account is: root
// gives up, from its effective set only, the two powers that let it read and write past a file's
// mode (CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH), and takes them back at the end. Only the thread
// that made it is touched (capabilities are a thread's own), so a file of mode 000 cannot be read
// by the test that made it, whoever runs the tests. For any other account nothing changes: the
// modes hold for it already.
#pragma once

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

class WithoutFileOverride {
 public:
  WithoutFileOverride() {
    if (geteuid() != 0 || !Get()) return;
    __user_cap_data_struct lowered[2] = {saved_[0], saved_[1]};
    lowered[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
    lowered_ = Set(lowered);
  }
  ~WithoutFileOverride() {
    if (lowered_) Set(saved_);
  }
  WithoutFileOverride(const WithoutFileOverride&) = delete;
  WithoutFileOverride& operator=(const WithoutFileOverride&) = delete;

  // Whether the modes now hold for this thread.
  bool Holds() const { return geteuid() != 0 || lowered_; }

 private:
  bool Get() {
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    return syscall(SYS_capget, &header, saved_) == 0;
  }
  static bool Set(__user_cap_data_struct* data) {
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    return syscall(SYS_capset, &header, data) == 0;
  }

  __user_cap_data_struct saved_[2] = {};
  bool lowered_ = false;
};
