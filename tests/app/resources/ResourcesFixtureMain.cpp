// A program that does nothing but carry the identity resources, for the tests to read back.
int main()
{
    return 0;
}
