#include "TestCore.h"
