// Control ids of the test dialogs that host the program's grids.
#pragma once

#define IDD_GRID_HOST 2100
#define IDD_NARROW_GRID_HOST 2101
#define IDC_GRID 2110
#define IDC_GRID_COMPUTE 2111
#define IDC_GRID_DELETE 2112
