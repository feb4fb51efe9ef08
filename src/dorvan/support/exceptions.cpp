#include "dorvan/support/exceptions.h"
