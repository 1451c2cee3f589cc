/*
 * Builds the shared services on the first call and returns them.
 */
#include "app/services/services.h"

TServices &Services()
{
    static TServices services;
    return services;
}
