#include "graph_file.h"
