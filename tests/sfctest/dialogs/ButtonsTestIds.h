// Identifiers of the buttons test dialog.
#pragma once

#define IDD_BUTTONS 3000
#define IDC_NAME 3001
#define IDC_COMPUTE 3002
#define IDC_DISABLED 3003
#define IDC_EXPAND 3004
#define IDC_DELETE 3005
#define IDC_GROUP 3006
#define IDC_MISSING 3007
// A bitmap that no resource script holds.
#define IDB_NO_SUCH_STRIP 3999
