#include "tools/zem-assets/commands.h"
int RunExport(const std::vector<std::string>&) { return 0; }
