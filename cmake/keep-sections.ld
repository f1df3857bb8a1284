/* Sections that nothing refers to and that the linker's garbage collection
   must keep: Qt's version tag, which makes the dynamic linker refuse a Qt
   older than the one the suite was built with. */
SECTIONS
{
  .qtversion : { KEEP(*(.qtversion)) }
}
INSERT AFTER .data;
