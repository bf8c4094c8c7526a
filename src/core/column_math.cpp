#include "column_math.h"
