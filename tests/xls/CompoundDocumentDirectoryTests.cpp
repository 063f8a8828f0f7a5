#include "CompoundDocumentTests.h"
