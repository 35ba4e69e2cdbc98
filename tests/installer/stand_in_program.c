/* A host's program as the setup's tests put it in place: it does nothing, and its
   version block says the version that the build names (STAND_IN_VERSION, the four
   numbers with commas), which is all the setup reads of it. */
int main(void) { return 0; }
