// How zem-capture reports failure: one line on stderr, exit status 1. Any
// output still under its temporary name is removed on the way out.
#pragma once

#include <string>

[[noreturn]] void Fail(const std::string& message);
