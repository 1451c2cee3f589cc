#pragma once

#include "app/api/services.h"

// The one set of services while the program runs.
TServices &Services();
