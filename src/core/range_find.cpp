#include "range_find.h"
