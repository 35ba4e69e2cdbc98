// A loadable module that is no effect plug-in: it exports something else.
extern "C" __declspec(dllexport) int vxDLLSomethingElse() { return 1; }
