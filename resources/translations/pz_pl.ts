<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<!-- Polish texts of Qt's own dialogs that Qt's Polish catalogue leaves in
     English; loaded after Qt's catalogue. The contexts are Qt's. -->
<TS version="2.1" language="pl_PL">
<context>
    <name>QPrintSettingsOutput</name>
    <message><source>Pages</source><translation>Strony</translation></message>
    <message><source>Double Sided Printing</source><translation>Druk dwustronny</translation></message>
    <message><source>Off</source><translation>Wyłączony</translation></message>
    <message><source>Long side binding</source><translation>Oprawa wzdłuż dłuższej krawędzi</translation></message>
    <message><source>Short side binding</source><translation>Oprawa wzdłuż krótszej krawędzi</translation></message>
    <message><source>Custom</source><translation>Niestandardowy</translation></message>
    <message><source>Specify pages or ranges separated by commas. Ranges are specified by two numbers separated by a hyphen. E.g: 3,5-7,9 prints pages 3, 5, 6, 7 and 9.</source><translation>Podaj strony lub zakresy stron oddzielone przecinkami. Zakres to dwie liczby połączone łącznikiem, np. 3,5-7,9 drukuje strony 3, 5, 6, 7 i 9.</translation></message>
</context>
<context>
    <name>QPrintPropertiesWidget</name>
    <message><source>Advanced</source><translation>Zaawansowane</translation></message>
</context>
<context>
    <name>QPrintPropertiesDialog</name>
    <message><source>Advanced</source><translation>Zaawansowane</translation></message>
    <message><source>Page Setup Conflicts</source><translation>Sprzeczne ustawienia strony</translation></message>
    <message><source>There are conflicts in page setup options. Do you want to fix them?</source><translation>Niektóre ustawienia strony są ze sobą sprzeczne. Czy chcesz je poprawić?</translation></message>
    <message><source>Advanced Option Conflicts</source><translation>Sprzeczne opcje zaawansowane</translation></message>
    <message><source>There are conflicts in some advanced options. Do you want to fix them?</source><translation>Niektóre opcje zaawansowane są ze sobą sprzeczne. Czy chcesz je poprawić?</translation></message>
</context>
<context>
    <name>QPrintDialog</name>
    <message><source>Custom</source><translation>Niestandardowy</translation></message>
    <message><source>Invalid Pages Definition</source><translation>Nieprawidłowo podane strony</translation></message>
    <message><source>%1 does not follow the correct syntax. Please use &apos;,&apos; to separate ranges and pages, &apos;-&apos; to define ranges and make sure ranges do not intersect with each other.</source><translation>%1 nie ma prawidłowej postaci. Oddzielaj strony i zakresy przecinkami, zakresy podawaj z łącznikiem (&apos;-&apos;) i dbaj o to, żeby się nie nakładały.</translation></message>
    <message><source>Duplex Settings Conflicts</source><translation>Sprzeczne ustawienia druku dwustronnego</translation></message>
    <message><source>There are conflicts in duplex settings. Do you want to fix them?</source><translation>Ustawienia druku dwustronnego są ze sobą sprzeczne. Czy chcesz je poprawić?</translation></message>
    <message><source>There are conflicts in some options. Please fix them.</source><translation>Niektóre opcje są ze sobą sprzeczne. Popraw je.</translation></message>
    <message><source>Page Setup Conflicts</source><translation>Sprzeczne ustawienia strony</translation></message>
    <message><source>There are conflicts in page setup options. Do you want to fix them?</source><translation>Niektóre ustawienia strony są ze sobą sprzeczne. Czy chcesz je poprawić?</translation></message>
    <message><source>Advanced Option Conflicts</source><translation>Sprzeczne opcje zaawansowane</translation></message>
    <message><source>There are conflicts in some advanced options. Do you want to fix them?</source><translation>Niektóre opcje zaawansowane są ze sobą sprzeczne. Czy chcesz je poprawić?</translation></message>
</context>
</TS>
