// The help reader's module: chmlib's calls, loaded with the first compiled help
// file (panels/chmfile.cpp).
#include "panels/chmapi.h"

extern "C" Q_DECL_EXPORT const TChmApi *VelmoraChmModule()
{
    static const TChmApi api{chm_open, chm_close, chm_resolve_object, chm_retrieve_object,
                             chm_enumerate};
    return &api;
}
