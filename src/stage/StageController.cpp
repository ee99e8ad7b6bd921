#include "stage/StageController.h"
