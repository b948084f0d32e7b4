// Resource ids of the transfer tests' dialog, shared by the test and transfer_dialog.rc.
#define IDD_TRANSFER 200
#define IDC_VALUE 1100
#define IDC_OTHER 1101
