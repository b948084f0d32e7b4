// Resource ids of Quellor, shared by its C++ sources and by Quellor.rc.
#define IDD_QUELLOR_DIALOG 102
#define IDR_MAINFRAME 128
#define IDC_PLUS 1000
#define IDC_MINUS 1001
#define IDC_COUNTER 1002
