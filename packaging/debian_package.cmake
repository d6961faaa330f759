# The Debian package: dpkg-shlibdeps names the libraries' packages; the sound font and the
# fonts are read from their packages' own paths.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME razuzo)
set(CPACK_PACKAGE_VENDOR "Razuzo")
set(CPACK_PACKAGE_CONTACT "Razuzo developers <razuzo@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${CMAKE_PROJECT_DESCRIPTION}")
set(CPACK_PACKAGE_DESCRIPTION
    "Razuzo is Vietnamese blackjack for one player: you and four bots each play a hand\nagainst the dealer, round after round, with quick bets, hit, stand, double and\ninsurance. Your gold is kept between games with a ledger of every change.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "timgm6mb-soundfont, fonts-dejavu-core")
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS OFF)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
include(CPack)
