# Shared build helpers.

# Resources: every res/*.qrc and qml/*.qrc plus the compiled catalogue
# (res/i18n/*.ts merged by lrelease into :/res/client.qm).
function(inkfarn_add_resources)
  file(GLOB qrc_files CONFIGURE_DEPENDS
       ${CMAKE_SOURCE_DIR}/res/*.qrc ${CMAKE_SOURCE_DIR}/qml/*.qrc)
  file(GLOB ts_files CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/res/i18n/*.ts)
  set(qm_file ${CMAKE_BINARY_DIR}/i18n/client.qm)
  get_target_property(lrelease Qt5::lrelease IMPORTED_LOCATION)
  add_custom_command(OUTPUT ${qm_file}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/i18n
    COMMAND ${lrelease} -silent ${ts_files} -qm ${qm_file}
    DEPENDS ${ts_files}
    COMMENT "Compiling the translation catalogue")
  set(i18n_qrc ${CMAKE_BINARY_DIR}/i18n/i18n.qrc)
  file(WRITE ${i18n_qrc}.in
    "<RCC><qresource prefix=\"/res\"><file alias=\"client.qm\">${qm_file}</file></qresource></RCC>\n")
  configure_file(${i18n_qrc}.in ${i18n_qrc} COPYONLY)
  set_source_files_properties(${i18n_qrc} PROPERTIES OBJECT_DEPENDS ${qm_file})
  add_library(inkfarn_res OBJECT ${qrc_files} ${i18n_qrc} ${qm_file})
  target_link_libraries(inkfarn_res PRIVATE Qt5::Core)
endfunction()

# Links a target against the program library and its resources.
function(inkfarn_link target)
  target_sources(${target} PRIVATE $<TARGET_OBJECTS:inkfarn_res>)
  target_link_libraries(${target} PRIVATE inkfarn)
endfunction()
