#include "core/KeyedCollection.h"
