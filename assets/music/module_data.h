// The intro's music module ("FC20"), compiled into the program by the
// zem_module target.
#pragma once

extern const unsigned char ZemModule[];
extern const unsigned ZemModuleSize;
