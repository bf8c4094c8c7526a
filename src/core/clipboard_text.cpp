#include "clipboard_text.h"
