// The program each layer library is linked into alone, whole: it only has to link.
int main()
{
    return 0;
}
