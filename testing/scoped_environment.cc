/*
 * Sets an environment variable for the object's lifetime, then restores the former value or unsets
 * it; the name's pointer must stay valid throughout.
 */
#include "testing/scoped_environment.h"

#include <stdlib.h>

namespace testing_support {

ScopedEnvironment::ScopedEnvironment(const char* name, const std::string& value) : name_(name) {
  if (const char* old = ::getenv(name)) old_ = old;
  ::setenv(name, value.c_str(), 1);
}

ScopedEnvironment::~ScopedEnvironment() {
  if (old_) {
    ::setenv(name_, old_->c_str(), 1);
  } else {
    ::unsetenv(name_);
  }
}

}  // namespace testing_support
