# The Debian package (cpack -G DEB, the build's `package` target): the installation folder
# under /opt/Kestro, a desktop entry that starts the client through pkexec with the polkit
# action that keeps the display, and maintainer scripts that add the node CA, remove the
# engine's marked routes on removal and the machine's state on purge.
set(debian "${PROJECT_SOURCE_DIR}/packaging/debian")
install(FILES "${debian}/kestro.desktop" DESTINATION /usr/share/applications)
install(FILES "${debian}/org.kestro.client.policy" DESTINATION /usr/share/polkit-1/actions)
install(FILES "${KESTRO_STAGE_DIR}/Skin/TaskSkin/logo.png" DESTINATION /usr/share/icons/hicolor/24x24/apps
        RENAME kestro.png)
install(FILES "${debian}/copyright" DESTINATION /usr/share/doc/kestro)
set(changelog "${CMAKE_BINARY_DIR}/packaging/changelog.gz")
add_custom_command(OUTPUT "${changelog}"
  COMMAND ${CMAKE_COMMAND} -E make_directory "${CMAKE_BINARY_DIR}/packaging"
  COMMAND gzip -n -9 -c "${debian}/changelog" > "${changelog}"
  DEPENDS "${debian}/changelog")
add_custom_target(kestro_debian_changelog ALL DEPENDS "${changelog}")
set_target_properties(kestro_debian_changelog PROPERTIES KESTRO_OUTSIDE_INSTALLATION ON)
install(FILES "${changelog}" DESTINATION /usr/share/doc/kestro)

# The folder is installed as the build laid it out: its programs and libraries are stripped
# of their debugging sections afterwards, and libraries lose the execute bits a build gives.
install(CODE [[
  file(GLOB_RECURSE installed "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/Kestro/*")
  foreach(file IN LISTS installed)
    file(READ "${file}" magic LIMIT 4 HEX)
    if(magic STREQUAL "7f454c46")
      execute_process(COMMAND strip --strip-unneeded --remove-section=.comment --remove-section=.note "${file}")
      if(file MATCHES "\.so$")
        file(CHMOD "${file}" PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
      endif()
    endif()
  endforeach()
]])
install(FILES "${debian}/lintian-overrides" DESTINATION /usr/share/lintian/overrides RENAME kestro)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kestro)
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGING_INSTALL_PREFIX /opt)
set(CPACK_PACKAGE_CONTACT "Kestro Network <support@kestro.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "network accelerator for online games")
set(CPACK_PACKAGE_DESCRIPTION "Kestro signs a player in, picks the best node for a game and routes\nthe game's addresses through a VPN tunnel to it.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION net)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS "${KESTRO_STAGE_DIR}")
# libcurl is loaded on the first request rather than linked, so dpkg-shlibdeps cannot see it:
# its runtime package (named libcurl4t64 since Debian's 64-bit time move) is declared here.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "pkexec | policykit-1, iproute2, fonts-wqy-microhei, libcurl4 | libcurl4t64")
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA "${debian}/postinst;${debian}/prerm;${debian}/postrm")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
