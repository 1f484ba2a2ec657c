#include <stdlib.h>

#include "testing/scoped_environment.h"

namespace testing_support {

// The C runtime's copy of the environment, which std::getenv reads, and the process's own,
// which child processes inherit: _putenv sets both.
ScopedEnvironment::ScopedEnvironment(const char* name, const std::string& value) : name_(name) {
  if (const char* old = ::getenv(name)) old_ = old;
  ::_putenv_s(name, value.c_str());
}

ScopedEnvironment::~ScopedEnvironment() { ::_putenv_s(name_, old_ ? old_->c_str() : ""); }

}  // namespace testing_support
