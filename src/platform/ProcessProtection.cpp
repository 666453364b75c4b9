#include "ProcessProtection.h"

#include <sys/prctl.h>

namespace ProcessProtection {

bool makeUndumpable()
{
    return ::prctl(PR_SET_DUMPABLE, 0, 0, 0, 0) == 0;
}

bool isDumpable()
{
    return ::prctl(PR_GET_DUMPABLE, 0, 0, 0, 0) == 1;
}

} // namespace ProcessProtection
