#include "ui_MainDialog.h"
