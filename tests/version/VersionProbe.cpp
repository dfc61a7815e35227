// An executable that exists only to carry a version block for the tests to read.
int main()
{
    return 0;
}
