#include "panel/SharedOutcome.h"

#include "moc_SharedOutcome.cpp"
