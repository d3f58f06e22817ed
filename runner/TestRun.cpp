#include "TestRun.h"
