#include "NetworkHttpTransport.h"

#include <QtGlobal>
#include <type_traits>

// The module's one entry point, looked up by name when the first request is posted.
extern "C" Q_DECL_EXPORT HttpTransport *kestrane_create_http_transport()
{
    return new NetworkHttpTransport;
}

static_assert(std::is_same_v<decltype(&kestrane_create_http_transport), HttpTransport::ModuleFactory>);
