// Linked with one of the plug-in's libraries whole and only the libraries
// below it: the build fails when the library names anything above it.
int main()
{
    return 0;
}
